// Pop-up menus on a display: a window of their own that holds the capture,
// driven by the mouse (hover, click; a press outside dismisses) and the keys
// (up, down, Return, Escape, the underlined letter; right and left open and
// close a sub-menu).

#include "platform/user/MenuWindow.h"

#include <algorithm>
#include <memory>

#include "platform/gdi/gdi.h"
#include "platform/user/Desktop.h"
#include "platform/user/input_api.h"
#include "platform/user/menu_api.h"
#include "platform/user/message_api.h"
#include "platform/user/messages.h"
#include "platform/user/metrics_api.h"
#include "platform/user/paint_api.h"
#include "platform/user/rect_math.h"
#include "platform/user/window_api.h"
#include "platform/user/window_ops.h"
#include "platform/win32/text.h"

namespace user {
namespace {

constexpr const char16_t* kMenuClass = u"#32768";
constexpr int kItemHeight = 22;
constexpr int kSeparatorHeight = 7;
// Strips left and right of the label, for the check mark or bitmap and for the sub-menu arrow.
// Measure adds both to the text width and Paint keeps the text between them.
constexpr int kMarkColumn = 22;
constexpr int kRightColumn = 24;

// One open menu level, shared by the loop in Run and the window procedure. The vectors items,
// popups and rows run parallel, one entry for each item.
struct MenuRun {
    std::vector<MenuItemShown> items;
    std::vector<HMENU> popups; // each item's sub-menu, null for a command
    std::vector<RECT> rows;
    int hot = -1;
    bool done = false;
    UINT result = 0;
    bool closeAll = false; // Escape leaves one level; a press outside or a command leaves all
    bool armed = false;    // a button-up chooses only after the pointer moved or a press in the menu
    // Where the pointer was when the menu opened, in screen coordinates; WM_MOUSEMOVE compares
    // against it to set armed.
    POINT opened{0, 0};
    HWND owner = nullptr;
    UINT flags = 0;
};

// Null until Run attaches the state, so messages sent while the window is being created take the
// default path in MenuProc.
MenuRun* RunOf(HWND hwnd) {
    Window* w = Lookup(hwnd);
    return w != nullptr ? static_cast<MenuRun*>(w->control.get()) : nullptr;
}

HFONT MenuFont() {
    return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

bool Separator(const MenuItemShown& item) {
    return (item.flags & MF_SEPARATOR) != 0;
}

bool Enabled(const MenuItemShown& item) {
    return !Separator(item) && (item.flags & (MF_GRAYED | MF_DISABLED)) == 0;
}

// The text before a tab and the accelerator text after it.
std::pair<std::u16string, std::u16string> SplitText(const std::u16string& text) {
    // "Open\tCtrl+O" gives "Open" and "Ctrl+O". The first tab splits; any later one stays in the
    // accelerator.
    const std::size_t tab = text.find(u'\t');
    if (tab == std::u16string::npos)
        return {text, {}};
    return {text.substr(0, tab), text.substr(tab + 1)};
}

// Lays out run.rows and returns the window size, using the screen's device context since no window
// exists yet. Two commands with a separator between them need 2 + 22 + 7 + 22 + 2 = 55 pixels of
// height. A 60 pixel label with a 40 pixel accelerator needs a width of 60 + 22 + 24 + 40 + 16 =
// 162, plus 4 for the borders.
SIZE Measure(MenuRun& run) {
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, MenuFont());
    int width = 80;
    int y = 2;
    run.rows.clear();
    for (const MenuItemShown& item : run.items) {
        const int height = Separator(item) ? kSeparatorHeight : kItemHeight;
        // The right edge stays 0 for now: it depends on the widest item and is filled in by the
        // last loop.
        run.rows.push_back(RECT{2, y, 0, y + height});
        y += height;
        if (Separator(item))
            continue;
        const auto [label, accelerator] = SplitText(item.text);
        RECT r{0, 0, 0, 0};
        DrawTextW(dc, label.c_str(), static_cast<int>(label.size()), &r, DT_CALCRECT | DT_SINGLELINE);
        int w = r.right + kMarkColumn + kRightColumn;
        if (!accelerator.empty()) {
            RECT a{0, 0, 0, 0};
            DrawTextW(dc, accelerator.c_str(), static_cast<int>(accelerator.size()), &a,
                      DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
            w += a.right + 16;
        }
        width = std::max(width, w);
    }
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    for (RECT& r : run.rows)
        r.right = 2 + width;
    return SIZE{width + 4, y + 2};
}

void Fill(HDC dc, const RECT& r, int colour) {
    FillRect(dc, &r, GetSysColorBrush(colour));
}

void Check(HDC dc, const RECT& row, COLORREF colour) {
    HPEN pen = CreatePen(PS_SOLID, 2, colour);
    HGDIOBJ old = SelectObject(dc, pen);
    const int cy = (row.top + row.bottom) / 2;
    MoveToEx(dc, row.left + 6, cy, nullptr);
    LineTo(dc, row.left + 9, cy + 3);
    LineTo(dc, row.left + 15, cy - 4);
    // The old pen goes back first, because GDI does not delete an object that is still selected.
    SelectObject(dc, old);
    DeleteObject(pen);
}

// An item's bitmap centred in the check-mark column: a 32-bit one over what is there by its alpha,
// faded when the item is greyed.
void ItemBitmap(HDC dc, const RECT& row, HBITMAP bitmap, bool enabled) {
    BITMAP info{};
    if (GetObjectW(bitmap, sizeof info, &info) == 0)
        return;
    HDC source = CreateCompatibleDC(dc);
    const HGDIOBJ old = SelectObject(source, bitmap);
    // A larger bitmap is cropped, not scaled, as the copy uses one size for both sides. One of 16
    // by 16 sits 3 pixels in from the left and the top of its row.
    const int width = std::min<int>(info.bmWidth, kMarkColumn),
              height = std::min<int>(info.bmHeight, kItemHeight);
    const int x = row.left + (kMarkColumn - width) / 2, y = (row.top + row.bottom - height) / 2;
    if (info.bmBitsPixel == 32) {
        // The constant alpha multiplies the bitmap's own: 96 of 255 leaves a greyed item at about
        // 38 percent.
        const BLENDFUNCTION blend{AC_SRC_OVER, 0, static_cast<BYTE>(enabled ? 255 : 96), AC_SRC_ALPHA};
        AlphaBlend(dc, x, y, width, height, source, 0, 0, width, height, blend);
    } else {
        BitBlt(dc, x, y, width, height, source, 0, 0, SRCCOPY);
    }
    SelectObject(source, old);
    DeleteDC(source);
}

void Arrow(HDC dc, const RECT& row, COLORREF colour) {
    HPEN pen = CreatePen(PS_SOLID, 1, colour);
    HGDIOBJ old = SelectObject(dc, pen);
    const int cy = (row.top + row.bottom) / 2;
    // Four upright strokes of 7, 5, 3 and 1 pixels, each one pixel further right, make a solid
    // triangle pointing right.
    for (int i = 0; i < 4; ++i) {
        MoveToEx(dc, row.right - 12 + i, cy - 3 + i, nullptr);
        LineTo(dc, row.right - 12 + i, cy + 4 - i);
    }
    SelectObject(dc, old);
    DeleteObject(pen);
}

void Paint(HWND hwnd, MenuRun& run) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    RECT all;
    GetClientRect(hwnd, &all);
    Fill(dc, all, COLOR_MENU);
    FrameRect(dc, &all, GetSysColorBrush(COLOR_BTNSHADOW));
    HGDIOBJ oldFont = SelectObject(dc, MenuFont());
    SetBkMode(dc, TRANSPARENT);
    for (std::size_t i = 0; i < run.items.size(); ++i) {
        const MenuItemShown& item = run.items[i];
        const RECT& row = run.rows[i];
        if (Separator(item)) {
            const int y = (row.top + row.bottom) / 2;
            Fill(dc, RECT{row.left + 4, y, row.right - 4, y + 1}, COLOR_BTNSHADOW);
            Fill(dc, RECT{row.left + 4, y + 1, row.right - 4, y + 2}, COLOR_BTNHIGHLIGHT);
            continue;
        }
        const bool hot = static_cast<int>(i) == run.hot;
        // A disabled item gets the highlight too, but its text stays grey.
        if (hot)
            Fill(dc, row, COLOR_HIGHLIGHT);
        const COLORREF text = !Enabled(item) ? GetSysColor(COLOR_GRAYTEXT)
                              : hot          ? GetSysColor(COLOR_HIGHLIGHTTEXT)
                                             : GetSysColor(COLOR_MENUTEXT);
        SetTextColor(dc, text);
        const auto [label, accelerator] = SplitText(item.text);
        // Label and accelerator share this rectangle, one aligned left and the other right; the 16
        // pixels Measure adds keep them apart.
        RECT r{row.left + kMarkColumn, row.top, row.right - kRightColumn, row.bottom};
        DrawTextW(dc, label.c_str(), static_cast<int>(label.size()), &r, DT_SINGLELINE | DT_VCENTER);
        if (!accelerator.empty())
            DrawTextW(dc, accelerator.c_str(), static_cast<int>(accelerator.size()), &r,
                      DT_SINGLELINE | DT_VCENTER | DT_RIGHT | DT_NOPREFIX);
        // The bitmap takes the check mark's place when an item has both.
        if (item.bitmap != nullptr)
            ItemBitmap(dc, row, item.bitmap, Enabled(item));
        else if ((item.flags & MF_CHECKED) != 0)
            Check(dc, row, text);
        if ((item.flags & MF_POPUP) != 0)
            Arrow(dc, row, text);
    }
    SelectObject(dc, oldFont);
    EndPaint(hwnd, &ps);
}

// Separators and the border give -1. Disabled items do give their index, and it is Choose that
// refuses them.
int ItemAt(const MenuRun& run, POINT client) {
    for (std::size_t i = 0; i < run.rows.size(); ++i)
        if (Contains(run.rows[i], client))
            return Separator(run.items[i]) ? -1 : static_cast<int>(i);
    return -1;
}

void SetHot(HWND hwnd, MenuRun& run, int hot) {
    // The pointer sends many moves within one item; this spares a repaint for each.
    if (hot == run.hot)
        return;
    run.hot = hot;
    InvalidateRect(hwnd, nullptr, FALSE);
}

// The next item that is not a separator, stepping by `step` and wrapping.
int Step(const MenuRun& run, int step) {
    const int n = static_cast<int>(run.items.size());
    int i = run.hot;
    for (int k = 0; k < n; ++k) {
        // With nothing hot, down starts at the first item and up at the last. Adding n keeps the
        // remainder from going negative: of 5 items, up from 0 gives (0 - 1 + 5) % 5 = 4. Disabled
        // items are stopped on, and n tries without a hit give -1.
        i = i < 0 ? (step > 0 ? 0 : n - 1) : (i + step + n) % n;
        if (!Separator(run.items[static_cast<std::size_t>(i)]))
            return i;
    }
    return -1;
}

char16_t Mnemonic(const std::u16string& text) {
    return win32::AsciiUpper(win32::MnemonicIn(text));
}

// Only records the outcome. The loop in Run sees done and takes the window down.
void Finish(MenuRun& run, UINT result, bool closeAll) {
    run.done = true;
    run.result = result;
    run.closeAll = closeAll;
}

struct Outcome {
    UINT command = 0;
    bool closeAll = false;
};

// Declared ahead because Run and Choose call each other: each open sub-menu is a nested Run with
// its own window and loop.
Outcome Run(HMENU menu, HWND owner, UINT flags, POINT at, bool sub);

// Chooses the item: a command ends every level, a sub-menu opens beside it.
void Choose(HWND hwnd, MenuRun& run, int index) {
    if (index < 0 || !Enabled(run.items[static_cast<std::size_t>(index)]))
        return;
    const MenuItemShown& item = run.items[static_cast<std::size_t>(index)];
    if ((item.flags & MF_POPUP) == 0) {
        Finish(run, static_cast<UINT>(item.id), true);
        return;
    }
    const HMENU popup = run.popups[static_cast<std::size_t>(index)];
    // Sent before Run copies the items, so the owner can still change them for this opening.
    if (run.owner != nullptr)
        SendMessageW(run.owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup),
                     static_cast<LPARAM>(index));
    POINT corner{run.rows[static_cast<std::size_t>(index)].right,
                 run.rows[static_cast<std::size_t>(index)].top};
    ClientToScreen(hwnd, &corner);
    // Does not return until the sub-menu has closed.
    const Outcome inner = Run(popup, run.owner, run.flags, corner, true);
    // A command or a full close passes up through each level in turn. After Escape or Left in the
    // sub-menu this level stays open and must take back the capture the sub-menu's window held.
    if (inner.command != 0 || inner.closeAll)
        Finish(run, inner.command, true);
    else
        SetCapture(hwnd);
}

void Key(HWND hwnd, MenuRun& run, int key, bool sub) {
    switch (key) {
    case VK_DOWN:
        SetHot(hwnd, run, Step(run, 1));
        break;
    case VK_UP:
        SetHot(hwnd, run, Step(run, -1));
        break;
    case VK_RETURN:
    case VK_SPACE:
    case VK_RIGHT:
        // Right only opens sub-menus, so it cannot set off a command, while Return and Space do
        // both.
        if (run.hot >= 0 &&
            (key != VK_RIGHT || (run.items[static_cast<std::size_t>(run.hot)].flags & MF_POPUP) != 0))
            Choose(hwnd, run, run.hot);
        break;
    case VK_ESCAPE:
        Finish(run, 0, false);
        break;
    case VK_LEFT:
        // Left steps back out of a sub-menu but does not close the first level.
        if (sub)
            Finish(run, 0, false);
        break;
    case VK_MENU:
    case VK_F10:
        Finish(run, 0, true);
        break;
    default:
        break;
    }
}

void Character(HWND hwnd, MenuRun& run, char16_t c) {
    // Both letters are compared in upper case, so s finds an item marked S. The first match ends
    // the search; if it is disabled it becomes hot and Choose does nothing more.
    const char16_t wanted = win32::AsciiUpper(c);
    for (std::size_t i = 0; i < run.items.size(); ++i) {
        if (!Separator(run.items[i]) && Mnemonic(run.items[i].text) == wanted) {
            SetHot(hwnd, run, static_cast<int>(i));
            Choose(hwnd, run, static_cast<int>(i));
            return;
        }
    }
}

LRESULT MenuProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    MenuRun* run = RunOf(hwnd);
    if (run == nullptr)
        return DefWindowProcW(hwnd, message, wParam, lParam);
    // Under the capture, points outside the window arrive too and can be negative, so they are
    // read as signed and tested against the client area.
    const POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    RECT client;
    GetClientRect(hwnd, &client);
    switch (message) {
    case WM_PAINT:
        Paint(hwnd, *run);
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_MOUSEMOVE: {
        POINT screen = p;
        ClientToScreen(hwnd, &screen);
        // Without this, letting go of the button that opened the menu could choose the item that
        // appeared under the pointer.
        if (screen.x != run->opened.x || screen.y != run->opened.y)
            run->armed = true;
        // Outside the window the last hot item is kept.
        if (Contains(client, p))
            SetHot(hwnd, *run, ItemAt(*run, p));
        return 0;
    }
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
        if (!Contains(client, p))
            Finish(*run, 0, true);
        else
            run->armed = true;
        return 0;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
        if (run->armed && Contains(client, p))
            Choose(hwnd, *run, ItemAt(*run, p));
        return 0;
    // Losing the capture does not close the menu, since an opening sub-menu takes it while this
    // level stays.
    case WM_CAPTURECHANGED:
        return 0;
    default:
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

void RegisterMenuClass() {
    Desktop& d = Desktop::Current();
    // Each level calls this, so a class already registered is left alone.
    if (d.Classes().Find(kMenuClass) != nullptr)
        return;
    WNDCLASSW c{};
    c.style = CS_SAVEBITS;
    c.lpfnWndProc = &MenuProc;
    c.lpszClassName = kMenuClass;
    d.Classes().Register(c);
}

// Keeps the menu inside the work area: flipped to the left or upward of the point when it would run off.
POINT Place(POINT at, SIZE size) {
    const RECT work = WorkArea();
    POINT p = at;
    // With a work area ending at 1920, a menu 166 wide asked for at 1900 opens at 1734. If
    // flipping would pass the left edge, it starts at that edge.
    if (p.x + size.cx > work.right)
        p.x = std::max(work.left, p.x - size.cx);
    if (p.y + size.cy > work.bottom)
        p.y = std::max(work.top, p.y - size.cy);
    return p;
}

bool IsKey(UINT message) {
    return message == WM_KEYDOWN || message == WM_SYSKEYDOWN || message == WM_CHAR || message == WM_KEYUP ||
           message == WM_SYSKEYUP;
}

Outcome Run(HMENU menu, HWND owner, UINT flags, POINT at, bool sub) {
    RegisterMenuClass();
    Desktop& d = Desktop::Current();
    const Menu* m = d.Objects().FindMenu(menu);
    if (m == nullptr)
        return {};
    // Holds its own list of the items from here on. Shared ownership with the window keeps the
    // result readable after DestroyWindow.
    auto run = std::make_shared<MenuRun>();
    for (const MenuItem& i : m->items) {
        run->items.push_back(ShownItem(i));
        run->popups.push_back(i.popup);
    }
    run->owner = owner;
    run->flags = flags;
    GetCursorPos(&run->opened);
    const SIZE size = Measure(*run);
    const POINT p = Place(at, size);
    HWND hwnd = CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, kMenuClass, u"", WS_POPUP, p.x, p.y,
                                size.cx, size.cy, owner, nullptr, nullptr, nullptr);
    if (hwnd == nullptr)
        return {};
    Lookup(hwnd)->control = run;
    // Shown without activation, so the owner's window stays active; the keys reach the menu
    // through the loop below and not through the focus.
    ShowWindow(hwnd, SW_SHOWNOACTIVATE);
    SetCapture(hwnd);
    while (!run->done && IsWindow(hwnd)) {
        if (d.Queue().QuitRequested()) { // the program is ending: the menu closes with no command
            Finish(*run, 0, true);
            break;
        }
        std::optional<MSG> msg = d.Retrieve(nullptr, 0, 0, true, false);
        if (!msg) {
            if (!d.WaitForInput())
                break;
            continue;
        }
        // Keys go to the innermost open menu whichever window they were meant for, and are not
        // dispatched, so the focused control does not act on them as well.
        if (IsKey(msg->message)) {
            if (msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN)
                Key(hwnd, *run, static_cast<int>(msg->wParam), sub);
            else if (msg->message == WM_CHAR)
                Character(hwnd, *run, static_cast<char16_t>(msg->wParam));
            // Produces the WM_CHAR that comes round the loop again for Character.
            if (msg->message == WM_KEYDOWN)
                TranslateMessage(&*msg);
            continue;
        }
        DispatchMessageW(&*msg);
        // A dispatched message may have destroyed the owner, and then every level closes.
        if (owner != nullptr && !IsWindow(owner))
            Finish(*run, 0, true);
    }
    // Released only if still held here, so a capture another window has taken meanwhile is left to
    // it.
    if (GetCapture() == hwnd)
        ReleaseCapture();
    if (IsWindow(hwnd))
        DestroyWindow(hwnd);
    return Outcome{run->result, run->closeAll};
}

} // namespace

// Opens the first level and waits for the outcome: the chosen command's id, or 0 when the menu was
// dismissed or could not be opened.
UINT RunMenuWindow(const PopupMenuShown& menu) {
    return Run(menu.menu, menu.owner, menu.flags, menu.at, false).command;
}

} // namespace user
