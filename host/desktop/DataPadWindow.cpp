/*
 * Shows a table of text cells in a scrolling grid and hands it out as text, to the clipboard or to
 * a file. The outer window owns the buttons and the sheet; the sheet draws the cells and keeps the
 * scroll position and the selection, which Copy reads back. Both outputs are built by DataPadText,
 * with tabs or commas between cells. The pad reports changes through a callback, set in the
 * constructor and removed in the destructor, that makes the sheet refresh its scroll bars and
 * repaint. The pad is held by reference and must outlive the window.
 */
#include "host/desktop/DataPadWindow.h"

#include <algorithm>
#include <cstring>

#include "host/desktop/HostDialogs.h"
#include "host/files/FileError.h"
#include "host/framework/OutputFiles.h"
#include "platform/gdi/gdi.h"
#include "platform/user/button.h"
#include "platform/user/clipboard_api.h"
#include "platform/user/input_api.h"
#include "platform/user/msgbox_api.h"
#include "platform/user/scrollbar.h"
#include "platform/user/user.h"
#include "platform/win32/global.h"
#include "platform/win32/utf.h"

namespace Vantrel {

namespace {

constexpr int kColumnWidth = 84;
constexpr int kRowHeight = 18;
constexpr int kRowHeaderWidth = 56;
constexpr int kButtonHeight = 24;
// The buttons start at y = 5, so the 10 extra pixels leave 5 above and 5 below them.
constexpr int kButtonBar = kButtonHeight + 10;

// "A" to "Z", "AA" ...: the spreadsheet name of column c (from 0).
std::u16string ColumnName(LONG c) {
    // Letters come out last first, in a base 26 that has no zero, hence the n - 1. For c = 27, n
    // is 28: 27 % 26 = 1 gives B, then n = 27 / 26 = 1 gives A in front, so "AB".
    std::u16string name;
    for (LONG n = c + 1; n > 0; n = (n - 1) / 26)
        name.insert(name.begin(), static_cast<char16_t>(u'A' + (n - 1) % 26));
    return name;
}

// Only comma-separated output is quoted, and only a cell holding a comma, a quote or a line break.
// Quotes inside are doubled: a "b" becomes "a ""b""".
std::u16string Quoted(const std::u16string& cell, char16_t separator) {
    if (separator != u',' || cell.find_first_of(u",\"\r\n") == std::u16string::npos)
        return cell;
    std::u16string out = u"\"";
    for (char16_t c : cell) {
        if (c == u'"')
            out += u'"';
        out += c;
    }
    return out + u"\"";
}

} // namespace

// The text is UTF-8 with CR LF after each row. The right and bottom of cells are exclusive, and
// what lies past the pad's extent is cut off; without cells the whole pad is taken.
std::string DataPadText(const DataPad& pad, char16_t separator, std::optional<RECT> cells) {
    const SIZE extent = pad.Extent();
    const RECT area = cells.value_or(RECT{0, 0, extent.cx, extent.cy});
    std::u16string out;
    for (LONG r = area.top; r < std::min(area.bottom, extent.cy); ++r) {
        // A given area keeps its empty cells, so its rows stay equally wide. For the whole pad a
        // row ends after its last filled cell: with only A and C filled, end is 3 and the row has
        // two separators. An empty row is just a line end.
        LONG end = area.left;
        if (cells)
            end = std::min(area.right, extent.cx);
        else
            for (LONG c = area.left; c < area.right; ++c)
                if (!pad.Cell(r, c).empty())
                    end = c + 1;
        for (LONG c = area.left; c < end; ++c) {
            if (c > area.left)
                out += separator;
            out += Quoted(pad.Cell(r, c), separator);
        }
        out += u"\r\n";
    }
    return win32::Utf16ToUtf8(out);
}

// The cells, with column letters above and row numbers left, scrolled by whole rows and columns.
class DataPadWindow::Sheet : public HostWindow {
public:
    // The size is provisional: the parent's Layout gives the real one. mPad is bound before Create
    // because a WM_SIZE sent during creation reads the pad's extent.
    Sheet(HWND parent, DataPad& pad) : mPad(pad) {
        Create(u"VantrelDataPadSheet", WS_EX_CLIENTEDGE, u"",
               WS_CHILD | WS_VISIBLE | WS_HSCROLL | WS_VSCROLL | WS_TABSTOP, RECT{0, 0, 10, 10}, parent,
               COLOR_WINDOW);
    }

    // The anchor may lie on either side of the end, so the corners are sorted, and 1 is added to
    // make right and bottom exclusive. Anchor column 3, row 5 and end column 1, row 2 give left 1,
    // top 2, right 4, bottom 6.
    std::optional<RECT> Selection() const {
        if (!mSelecting && !mSelected)
            return std::nullopt;
        return RECT{std::min(mAnchor.x, mEnd.x), std::min(mAnchor.y, mEnd.y), std::max(mAnchor.x, mEnd.x) + 1,
                    std::max(mAnchor.y, mEnd.y) + 1};
    }

    // An empty pad has no last cell to end on, so the selection is left as it was.
    void SelectAll() {
        const SIZE extent = mPad.Extent();
        if (extent.cx == 0 || extent.cy == 0)
            return;
        mAnchor = POINT{0, 0};
        mEnd = POINT{extent.cx - 1, extent.cy - 1};
        mSelected = true;
        InvalidateRect(Handle(), nullptr, FALSE);
    }

    void Changed() {
        UpdateScrollBars();
        InvalidateRect(Handle(), nullptr, FALSE);
    }

    // Leaves the repaint to whoever calls it.
    void ClearSelection() { mSelected = false; }

protected:
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override {
        switch (message) {
        case WM_PAINT:
            Paint();
            return 0;
        // Paint fills the whole client area itself, so erasing first would only add flicker.
        case WM_ERASEBKGND:
            return 1;
        case WM_SIZE:
            UpdateScrollBars();
            return 0;
        case WM_VSCROLL:
            Scroll(SB_VERT, LOWORD(static_cast<DWORD>(wParam)), mTop);
            return 0;
        case WM_HSCROLL:
            Scroll(SB_HORZ, LOWORD(static_cast<DWORD>(wParam)), mLeft);
            return 0;
        // The wheel delta is the signed high word; a positive one, turned away from the user,
        // moves up, three rows a notch. UpdateScrollBars then stores the position the scroll bar
        // accepted.
        case WM_MOUSEWHEEL: {
            const int notches = static_cast<short>(HIWORD(static_cast<DWORD>(wParam))) / WHEEL_DELTA;
            mTop = std::max(0, mTop - 3 * notches);
            UpdateScrollBars();
            InvalidateRect(Handle(), nullptr, FALSE);
            return 0;
        }
        case WM_LBUTTONDOWN:
            SetFocus(Handle());
            if (const std::optional<POINT> cell = CellAt(lParam)) {
                mAnchor = mEnd = *cell;
                mSelecting = true;
                mSelected = true;
                // With the capture, moves and the button's release arrive even when the pointer
                // has left the sheet. A press on the headers gives no cell and starts no
                // selection.
                SetCapture(Handle());
                InvalidateRect(Handle(), nullptr, FALSE);
            }
            return 0;
        case WM_MOUSEMOVE:
            // Repaints only when the pointer reaches another cell, not on every move.
            if (mSelecting)
                if (const std::optional<POINT> cell = CellAt(lParam, true);
                    cell && (cell->x != mEnd.x || cell->y != mEnd.y)) {
                    mEnd = *cell;
                    InvalidateRect(Handle(), nullptr, FALSE);
                }
            return 0;
        case WM_LBUTTONUP:
            if (mSelecting) {
                mSelecting = false;
                ReleaseCapture();
            }
            return 0;
        case WM_KEYDOWN:
            // Ctrl+C goes to the parent as the Copy button's command, so the key and the button
            // share one path.
            if ((GetKeyState(VK_CONTROL) & 0x8000) != 0 && wParam == 'C')
                SendMessageW(GetParent(Handle()), WM_COMMAND, kCopyButton, 0);
            else if ((GetKeyState(VK_CONTROL) & 0x8000) != 0 && wParam == 'A')
                SelectAll();
            return 0;
        default:
            return Default(message, wParam, lParam);
        }
    }

private:
    // Counts whole columns and rows: a client 400 wide gives (400 - 56) / 84 = 4 columns. At least
    // 1 is returned, so that a page is never an empty step in a tiny window.
    SIZE Visible() const {
        RECT client{};
        GetClientRect(Handle(), &client);
        return SIZE{std::max<LONG>(1, (client.right - kRowHeaderWidth) / kColumnWidth),
                    std::max<LONG>(1, (client.bottom - kRowHeight) / kRowHeight)};
    }

    // The cell under a point of the client area (clamped to the shown cells when clamp).
    std::optional<POINT> CellAt(LPARAM lParam, bool clamp = false) const {
        // Offsets are signed, since a captured drag can go left of or above the sheet. With clamp
        // such points count as the first shown column or row. For x = 230, (230 - 56) / 84 = 2,
        // the third column shown.
        const int x = GET_X_LPARAM(lParam) - kRowHeaderWidth, y = GET_Y_LPARAM(lParam) - kRowHeight;
        if (!clamp && (x < 0 || y < 0))
            return std::nullopt;
        return POINT{mLeft + std::max(0, x) / kColumnWidth, mTop + std::max(0, y) / kRowHeight};
    }

    void UpdateScrollBars() {
        const SIZE extent = mPad.Extent();
        const SIZE visible = Visible();
        // pos points at mTop or mLeft, so the loop writes back the position that SetScrollInfo
        // returns after limiting it to the range.
        for (const auto& [bar, count, shown, pos] : {std::tuple{SB_VERT, extent.cy, visible.cy, &mTop},
                                                     std::tuple{SB_HORZ, extent.cx, visible.cx, &mLeft}}) {
            // The range also covers a view lying past the data, which would otherwise jump back.
            // With 100 rows, 20 shown and position 90, the maximum is max(100, 110) - 1 = 109, and
            // the last allowed position is 109 - 20 + 1 = 90.
            SCROLLINFO info{sizeof info,
                            SIF_RANGE | SIF_PAGE | SIF_POS,
                            0,
                            std::max<int>(0, std::max<int>(count, *pos + shown) - 1),
                            static_cast<UINT>(shown),
                            *pos,
                            0};
            *pos = SetScrollInfo(Handle(), bar, &info, TRUE);
        }
    }

    // position is mTop or mLeft, changed in place. Codes not handled here, such as the end of a
    // scroll, return before anything is redrawn.
    void Scroll(int bar, WORD code, int& position) {
        SCROLLINFO info{sizeof info, SIF_ALL, 0, 0, 0, 0, 0};
        GetScrollInfo(Handle(), bar, &info);
        const int page = static_cast<int>(info.nPage);
        switch (code) {
        case SB_LINEUP:
            --position;
            break;
        case SB_LINEDOWN:
            ++position;
            break;
        case SB_PAGEUP:
            position -= page;
            break;
        case SB_PAGEDOWN:
            position += page;
            break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION:
            // Taken from the scroll info because the message itself carries only 16 bits of the
            // position.
            position = info.nTrackPos;
            break;
        case SB_TOP:
            position = 0;
            break;
        default:
            return;
        }
        // The last position still fills the page: a maximum of 99 and a page of 20 stop at 80.
        position = std::clamp(position, 0, std::max(0, info.nMax - page + 1));
        UpdateScrollBars();
        InvalidateRect(Handle(), nullptr, FALSE);
    }

    void Paint() {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(Handle(), &ps);
        RECT client{};
        GetClientRect(Handle(), &client);
        FillRect(dc, &client, GetSysColorBrush(COLOR_WINDOW));
        const HGDIOBJ oldFont = SelectObject(dc, UiFont());
        SetBkMode(dc, TRANSPARENT);
        const SIZE visible = Visible();
        const std::optional<RECT> selected = Selection();
        HPEN grid = CreatePen(PS_SOLID, 1, RGB(208, 208, 208));
        const HGDIOBJ oldPen = SelectObject(dc, grid);
        // Headers.
        const RECT top{0, 0, client.right, kRowHeight};
        FillRect(dc, &top, GetSysColorBrush(COLOR_3DFACE));
        const RECT left{0, 0, kRowHeaderWidth, client.bottom};
        FillRect(dc, &left, GetSysColorBrush(COLOR_3DFACE));
        SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
        // Runs one past the whole columns so that a partly visible one at the edge is drawn as
        // well; the rows do the same.
        for (LONG c = 0; c <= visible.cx; ++c) {
            RECT cell{kRowHeaderWidth + c * kColumnWidth, 0, kRowHeaderWidth + (c + 1) * kColumnWidth,
                      kRowHeight};
            const std::u16string name = ColumnName(mLeft + c);
            DrawTextW(dc, name.c_str(), -1, &cell, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        }
        for (LONG r = 0; r <= visible.cy; ++r) {
            RECT cell{0, kRowHeight + r * kRowHeight, kRowHeaderWidth, kRowHeight + (r + 1) * kRowHeight};
            const std::u16string number = win32::Utf8ToUtf16(std::to_string(mTop + r + 1));
            DrawTextW(dc, number.c_str(), -1, &cell, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        }
        // Cells.
        SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
        // Cells past the pad's extent are asked for too, since the grid fills the window however
        // little data there is.
        for (LONG r = 0; r <= visible.cy; ++r)
            for (LONG c = 0; c <= visible.cx; ++c) {
                const LONG row = mTop + r, column = mLeft + c;
                RECT cell{kRowHeaderWidth + c * kColumnWidth, kRowHeight + r * kRowHeight,
                          kRowHeaderWidth + (c + 1) * kColumnWidth, kRowHeight + (r + 1) * kRowHeight};
                if (selected && column >= selected->left && column < selected->right &&
                    row >= selected->top && row < selected->bottom)
                    FillRect(dc, &cell, GetSysColorBrush(COLOR_HIGHLIGHT));
                const std::u16string text = mPad.Cell(row, column);
                RECT inside{cell.left + 3, cell.top, cell.right - 3, cell.bottom};
                DrawTextW(dc, text.c_str(), -1, &inside,
                          DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
            }
        // The lines come last, as the header and highlight fills would cover them. Each is the
        // last pixel column of its cell, starting with the row header's edge at x = 55.
        for (LONG c = 0; c <= visible.cx + 1; ++c) {
            MoveToEx(dc, kRowHeaderWidth + c * kColumnWidth - 1, 0, nullptr);
            LineTo(dc, kRowHeaderWidth + c * kColumnWidth - 1, client.bottom);
        }
        for (LONG r = 0; r <= visible.cy + 1; ++r) {
            MoveToEx(dc, 0, kRowHeight + r * kRowHeight - 1, nullptr);
            LineTo(dc, client.right, kRowHeight + r * kRowHeight - 1);
        }
        // The pen must be out of the device context before it is deleted.
        SelectObject(dc, oldPen);
        DeleteObject(grid);
        SelectObject(dc, oldFont);
        EndPaint(Handle(), &ps);
    }

    DataPad& mPad;
    int mTop = 0;
    int mLeft = 0;
    POINT mAnchor{0, 0};
    POINT mEnd{0, 0};
    bool mSelecting = false;
    bool mSelected = false;
};

DataPadWindow::DataPadWindow(HWND parent, DataPad& pad, const OutputFiles& outputs)
    : mPad(pad), mOutputs(outputs) {
    Create(u"VantrelDataPad", 0, u"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, RECT{0, 0, 10, 10}, parent,
           COLOR_3DFACE);
    const char16_t* texts[] = {u"&Export...", u"&Copy", u"C&lear"};
    // The ids are 1 to 3 in the order of the texts, and OnMessage tells the buttons apart by them.
    // The step of 88 leaves 8 pixels between buttons 80 wide.
    for (int i = 0; i < 3; ++i) {
        mButtons[i] = CreateWindowExW(
            0, u"Button", texts[i], WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 8 + 88 * i, 5, 80,
            kButtonHeight, Handle(), reinterpret_cast<HMENU>(static_cast<INT_PTR>(i + 1)), nullptr, nullptr);
        SendMessageW(mButtons[i], WM_SETFONT, reinterpret_cast<WPARAM>(UiFont()), TRUE);
    }
    mSheet = std::make_unique<Sheet>(Handle(), mPad);
    // Set only once the sheet exists, because the callback uses it without a check.
    mPad.SetChanged([this] { mSheet->Changed(); });
    Layout();
}

DataPadWindow::~DataPadWindow() {
    // The callback holds this window's pointer, so a later change to the pad would otherwise call
    // into a destroyed window.
    mPad.SetChanged({});
}

std::optional<RECT> DataPadWindow::Selection() const {
    return mSheet->Selection();
}

// Also on the WM_SIZE that creating the window sends, before the sheet is made.
void DataPadWindow::Layout() {
    if (!mSheet)
        return;
    RECT client{};
    GetClientRect(Handle(), &client);
    MoveWindow(mSheet->Handle(), 0, kButtonBar, client.right, std::max<LONG>(0, client.bottom - kButtonBar),
               TRUE);
}

void DataPadWindow::Copy() {
    // Without a selection this is the whole pad. Tabs let a spreadsheet split the pasted text into
    // cells. The text is built before the clipboard is opened, which keeps other programs waiting
    // for less time.
    const std::u16string text = win32::Utf8ToUtf16(DataPadText(mPad, u'\t', Selection()));
    if (!OpenClipboard(Handle())) {
        MessageBoxW(Handle(), u"Another program holds the clipboard: try again.", u"Data Pad",
                    MB_OK | MB_ICONERROR);
        return;
    }
    EmptyClipboard();
    // The clipboard takes movable memory, and CF_UNICODETEXT needs the terminating null, hence
    // size() + 1.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(char16_t));
    if (block != nullptr) {
        std::memcpy(GlobalLock(block), text.c_str(), (text.size() + 1) * sizeof(char16_t));
        GlobalUnlock(block);
        // Once accepted, the block belongs to the system and must not be freed here; only a
        // refused one is still ours.
        if (SetClipboardData(CF_UNICODETEXT, block) == nullptr)
            GlobalFree(block);
    }
    CloseClipboard();
}

// Writes the whole pad whatever is selected. The user's choice of file type decides between quoted
// commas and plain tabs, and a FileError is shown rather than passed on.
void DataPadWindow::Export() {
    const auto file = AskForTableFile(Handle(), u"Export Data Pad");
    if (!file)
        return;
    try {
        mOutputs.Write(file->path, DataPadText(mPad, file->csv ? u',' : u'\t'));
    } catch (const FileError& error) {
        MessageBoxW(Handle(), win32::Utf8ToUtf16(error.what()).c_str(), u"Export Data Pad",
                    MB_OK | MB_ICONERROR);
    }
}

LRESULT DataPadWindow::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_SIZE:
        Layout();
        return 0;
    case WM_COMMAND:
        switch (LOWORD(static_cast<DWORD>(wParam))) {
        case kExportButton:
            Export();
            return 0;
        case kCopyButton:
            Copy();
            return 0;
        case kClearButton:
            // The selection goes first, so that a repaint following the pad's change no longer
            // highlights it.
            mSheet->ClearSelection();
            mPad.Clear();
            return 0;
        default:
            return 0;
        }
    default:
        return Default(message, wParam, lParam);
    }
}

} // namespace Vantrel
